unit Mutual;

interface

uses
  Partner;

implementation

end.
