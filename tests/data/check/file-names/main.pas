program Main;
uses MixedCase, UpperOnly, LongUnitName,
  UpperExt;
begin
end.
