program Main;
uses Alpha in 'src/alpha.pas', Beta in 'src/nothere.pas';
begin
end.
